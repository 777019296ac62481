// #include reads a file beside the script as if its text stood here.
#include "include/helpers.as"
trace(twice(21));
trace(greeting);
