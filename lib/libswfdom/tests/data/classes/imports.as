package p
{
	import flash.display.*;
	import flash.events.*;

	public class Imports extends MovieClip 
	{
		var e:Event;
		public function Imports()
		{
			//addFrameScript();
			;
		}
	}
}
