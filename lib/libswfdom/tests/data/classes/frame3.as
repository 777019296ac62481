package a.b
{
	import flash.display.*;

	public class Main extends MovieClip 
	{

		public function Main()
		{
			addFrameScript(3, frame3);
			;
		}
		function frame3():void
		{
			gotoAndPlay(1);
		}
	}
}
