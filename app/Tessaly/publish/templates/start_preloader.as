// Runs on every pass of the first frame; the preloader starts once.
this._highquality = 2;
var g_initialization;
var g_preloaderMovie;
var g_quizAPI;

if (g_initialization == undefined)
{
	g_initialization = true;
	g_preloaderMovie = this.{PRELOADER_SPRITE};
	g_preloaderMovie.startPreloader(this);
}
