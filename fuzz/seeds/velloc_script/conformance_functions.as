// Functions: declarations used before they appear, expressions, closures, arguments, this,
// recursion and locals kept apart from the timeline.
trace(early(2));
function early(v) {
	return v * 10;
}
var square = function (v) {
	return v * v;
};
trace(square(4));
function counter() {
	var count = 0;
	return function () {
		count++;
		return count;
	};
}
var next = counter();
next();
trace(next());
function sum() {
	var total = 0;
	for (var i = 0; i < arguments.length; i++) total += arguments[i];
	return total;
}
trace(sum(1, 2, 3, 4));
trace(sum());
function factorial(n) {
	return n <= 1 ? 1 : n * factorial(n - 1);
}
trace(factorial(10));
var shared = "timeline";
function shadow(shared) {
	var local = shared + " parameter";
	shared = "changed";
	return local;
}
trace(shadow("a"));
trace(shared);
trace(typeof local);
function setsTimeline() {
	leaked = "set without var";
}
setsTimeline();
trace(leaked);
var point = {x: 3, y: 4, length: function () {
	return Math.floor(Math.sqrt2 ? 0 : this.x * this.x + this.y * this.y);
}};
trace(point.length());
function Point(x, y) {
	this.x = x;
	this.y = y;
}
Point.prototype.describe = function () {
	return "(" + this.x + "," + this.y + ")";
};
var p = new Point(1, 2);
trace(p.describe());
trace(p.constructor == Point);
function missing(a, b) {
	return typeof b;
}
trace(missing(1));
function noReturn() {
	var unused = 1;
}
trace(noReturn());
function early2(flag) {
	if (flag) {
		return "early";
	}
	return "late";
}
trace(early2(true) + " " + early2(false));
