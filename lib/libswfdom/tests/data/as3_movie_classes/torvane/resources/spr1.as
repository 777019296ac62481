package torvane.resources
{
	import flash.display.*;

	public class spr1 extends MovieClip 
	{

		public function spr1()
		{
			addFrameScript(0, frame0);
			;
		}
		function frame0():void
		{
			gotoAndPlay(1);
		}
	}
}
