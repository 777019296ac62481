import shapes.IArea;

class shapes.Square extends shapes.Shape implements IArea {
	private var _side:Number;

	function Square(side:Number) {
		super("square");
		_side = side;
	}

	function area():Number {
		return _side * _side;
	}

	function get side():Number {
		return _side;
	}

	function set side(value:Number):Void {
		_side = value < 0 ? 0 : value;
	}

	function kind():String {
		return "square of " + super.kind();
	}

	static function unit():Square {
		return new Square(1);
	}
}
