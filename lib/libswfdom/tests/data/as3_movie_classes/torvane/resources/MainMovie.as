package torvane.resources
{
	import flash.display.*;
	import flash.net.*;
	import flash.utils.*;
	import quiz.api.IMain;

	public class MainMovie extends MovieClip implements quiz.api.IMain
	{
		public var sprPreloader:Object;
		public var show3:Object;
		public var show4:Object;
		public var show6:Object;

		public function MainMovie()
		{
			addFrameScript(1, frame1);
			;
		}
		function frame1():void
		{
			try {navigateToURL(new URLRequest("https://example.org/?q=\"a\"&b=\\"), "_blank");} catch(e:Error){}var n:int = 1;
stop();
		}
	}
}
