this._highquality = 2;
var g_initialization;
var g_preloaderMovie;
var g_quizAPI;

if (g_initialization == undefined)
{
	g_initialization = true;
	g_preloaderMovie = this.sprPreloader;
	g_preloaderMovie.startPreloader(this);
}
