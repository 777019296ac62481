package quiz.player
{
	import flash.display.*;
	import flash.events.*;
	import quiz.api.IPlayer;

	public class Main extends MovieClip implements quiz.api.IPlayer
	{
		public var m1:Object;
		public var m2:Object;
		private var count:int = 0;
		private var done:Boolean;
		public function Main()
		{
			addFrameScript(0, frame0, 5, frame5);
			;
		}
		function frame0():void
		{
			trace("start é");
		}
		function frame5():void
		{
			stop();
		}
	}
}
