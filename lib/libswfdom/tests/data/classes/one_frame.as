package p
{
	import flash.display.*;

	public class Two extends MovieClip 
	{

		public function Two()
		{
			addFrameScript(2, frame2);
			;
		}
		function frame2():void
		{
			a();
b();
		}
	}
}
