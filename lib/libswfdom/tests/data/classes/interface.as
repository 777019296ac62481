package quiz
{
	import flash.display.*;
	import quiz.api.IShell;

	public class Shell extends MovieClip implements quiz.api.IShell
	{

		public function Shell()
		{
			//addFrameScript();
			;
		}
	}
}
