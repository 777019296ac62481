// Embeds a Flash movie into an element of the page.
var SwfObject = {
  embed: function (target, settings) {
    var movie = document.createElement("object");
    movie.id = "movie";
    movie.type = "application/x-shockwave-flash";
    movie.data = settings.movie;
    movie.width = settings.width;
    movie.height = settings.height;
    var parameters = { movie: settings.movie, quality: "high", allowScriptAccess: "sameDomain" };
    for (var name in parameters) {
      var parameter = document.createElement("param");
      parameter.name = name;
      parameter.value = parameters[name];
      movie.appendChild(parameter);
    }
    target.innerHTML = "";
    target.appendChild(movie);
    return movie;
  }
};
