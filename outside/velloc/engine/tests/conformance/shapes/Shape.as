class shapes.Shape {
	private var name:String = "shape";
	static var count:Number = 0;

	function Shape(name:String) {
		if (name != undefined) this.name = name;
		count++;
	}

	public function describe():String {
		return name + " #" + count;
	}

	function kind():String {
		return "shape";
	}
}
