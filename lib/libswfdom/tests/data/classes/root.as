package 
{
	import flash.display.*;

	public class Root extends MovieClip 
	{

		public function Root()
		{
			addFrameScript(0, frame0);
			;
		}
		function frame0():void
		{
			stop();
		}
	}
}
