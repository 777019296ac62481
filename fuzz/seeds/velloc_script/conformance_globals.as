// The timeline's global functions that give values.
var start = getTimer();
trace(typeof start);
trace(getTimer() >= start);
var r = random(10);
trace(r >= 0 && r < 10 && r == int(r));
trace(random(1));
trace(int(7.9));
trace(int(-7.9));
trace(int("12.5"));
trace(String(42) + 1);
trace(Number("42") + 1);
trace(typeof String(1));
trace(typeof Number("1"));
