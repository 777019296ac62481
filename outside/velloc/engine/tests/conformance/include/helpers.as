var greeting = "from the include";
function twice(v) {
	return v * 2;
}
