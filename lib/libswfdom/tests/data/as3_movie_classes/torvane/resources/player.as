package torvane.resources
{
	import flash.display.*;
	import flash.events.*;

	public class player extends MovieClip 
	{
		public var show0:Object;
		private var clicks:int = 0;
		public function player()
		{
			addFrameScript(0, frame0, 2, frame2);
			;
		}
		function frame0():void
		{
			stop();
		}
		function frame2():void
		{
			trace("two");
clicks++;
		}
	}
}
