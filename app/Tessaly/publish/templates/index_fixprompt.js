// Re-inserts every object element so that the movie is active without a click.
var objects = document.getElementsByTagName("object");
for (var i = 0; i < objects.length; i++)
{
	objects[i].outerHTML = objects[i].outerHTML;
}
