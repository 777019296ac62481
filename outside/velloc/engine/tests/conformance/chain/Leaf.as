class chain.Leaf {
	static var count:Number = 0;
	function Leaf() { count++; }
	function name():String { return "leaf"; }
}
