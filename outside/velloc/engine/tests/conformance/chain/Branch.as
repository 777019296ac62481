class chain.Branch {
	static var count:Number = 0;
	function Branch() { count++; }
	function name():String { return "branch"; }
}
