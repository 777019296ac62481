// A class hierarchy on the class path: a base class, a subclass with super calls and a
// getter/setter, an interface.
import shapes.*;
var s = new Shape();
trace(s.describe());
var q:Square = new Square(3);
trace(q.describe());
trace(q.area());
trace(q.side);
q.side = 5;
trace(q.area());
q.side = -2;
trace(q.side);
trace(q.kind());
trace(q instanceof Square);
trace(q instanceof Shape);
trace(q instanceof IArea);
trace(s instanceof IArea);
trace(Square.unit().area());
trace(Shape.count);
var keys = [];
for (var k in q) keys.push(k);
keys.sort();
trace(keys.join(","));
trace(typeof shapes.Square);
trace(typeof shapes.Shape.prototype.describe);
