// The editor's preview movie: tells its host it is loaded ("onApplicationLoaded"), takes the
// quiz to play by the host's call "initialize"(path), plays it with the default skin, and
// tells the host "finishQuiz" when the learner has finished.
import tessaly.player.QuizPlayer;

class tessaly.player.PreviewHost {
	var clip:MovieClip;
	var player:QuizPlayer;

	function PreviewHost(clip:MovieClip) {
		this.clip = clip;
		var ei:Object = externalInterface();
		if (ei == undefined || !ei.available) {
			message("The preview needs a host that answers it.");
			return;
		}
		ei.addCallback("initialize", this, open);
		ei.call("onApplicationLoaded");
	}

	static function externalInterface():Object {
		return _global["flash"]["external"]["ExternalInterface"];
	}

	function open(path:String):Void {
		var self:PreviewHost = this;
		var xml:XML = new XML();
		xml.ignoreWhite = true;
		xml.onLoad = function (ok:Boolean) {
			if (ok && xml.firstChild != null) self.play(xml);
			else self.message("The quiz to preview could not be read: " + path);
		};
		xml.load(path);
	}

	function play(xml:XML):Void {
		player = new QuizPlayer(clip, xml, Stage.width, Stage.height, "preview", true, "");
		var api:Object = player.api();
		api.addListener({onFinish: function () { PreviewHost.externalInterface().call("finishQuiz"); }});
		api.startQuiz();
	}

	function message(text:String):Void {
		var field:TextField = clip.createTextField("problem", clip.getNextHighestDepth(), 20, 20, Stage.width - 40, 60);
		field.wordWrap = true;
		field.text = text;
		if (_global.tessalyPlayerTrace == true) trace("preview " + text);
	}
}
