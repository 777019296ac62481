// Plays the SWF named by the query ("movie", in the movie's folder) in the player, and
// connects it to the bridge: the SWF's exposed methods answer the host's calls, and each
// request name of "calls" becomes a global function through which the SWF's calls reach the
// host (the SWF gets undefined at once).
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const movie = params.get("movie") || "";
  const calls = (params.get("calls") || "").split(",").filter((n) => /^[A-Za-z_][A-Za-z0-9_]*$/.test(n));
  for (const name of calls)
    window[name] = function (...args) { window.bridge.call(name, ...args); return undefined; };

  const start = () => {
    const ruffle = window.RufflePlayer.newest();
    const player = ruffle.createPlayer();
    document.body.style.margin = "0";
    document.body.style.overflow = "hidden";
    player.style.width = "100vw";
    player.style.height = "100vh";
    document.body.appendChild(player);
    window.bridge.setCallbackSource((name) =>
      Object.prototype.hasOwnProperty.call(player, name) && typeof player[name] === "function"
        ? player[name].bind(player) : undefined);
    // Networking stays allowed in the player, which otherwise withholds ExternalInterface; the
    // page's content security policy keeps every load on the scheme.
    player.load({
      url: "../movie/" + encodeURIComponent(movie),
      allowScriptAccess: true,
      autoplay: "on",
      unmuteOverlay: "hidden",
      splashScreen: false,
      contextMenu: "off",
      warnOnUnsupportedContent: false,
      openUrlMode: "deny",
    });
  };
  if (document.body) start();
  else document.addEventListener("DOMContentLoaded", start);
})();
