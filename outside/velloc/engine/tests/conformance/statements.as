// Every statement of the language, traced.
var a = 1, b:Number = 2, c;
trace(a + b);
trace(c);
{
	var inner = "block";
	trace(inner);
}
if (a == 1) trace("if"); else trace("else");
if (a == 2) {
	trace("wrong");
} else if (b == 2) {
	trace("else if");
} else {
	trace("wrong");
}
var i = 0;
while (i < 3) {
	i++;
	if (i == 2) continue;
	trace("while " + i);
}
var n = 10;
do {
	trace("do " + n);
	n++;
} while (n < 10);
var s = "";
for (var j = 0; j < 5; j++) {
	if (j == 3) break;
	s += j;
}
trace("for " + s);
for (;;) {
	trace("endless for left by break");
	break;
}
var o = {x: 1, y: 2, z: 3};
var keys = [];
for (var k in o) keys.push(k);
keys.sort();
trace("for in " + keys.join(","));
var member = {};
var count = 0;
for (member.name in o) {
	count++;
	if (member.name == "y") break;
}
trace("for in member " + (count > 0) + " " + typeof member.name);
function pick(v) {
	var out = "";
	switch (v) {
		case 1:
			out += "one ";
		case 2:
			out += "two ";
			break;
		case "3":
			out += "string three ";
			break;
		default:
			out += "default ";
		case 4:
			out += "four";
	}
	return out;
}
trace(pick(1));
trace(pick(2));
trace(pick("3"));
trace(pick(3));
trace(pick(4));
trace(pick(9));
function firstOver(list, limit) {
	for (var p in list) {
		if (list[p] > limit) return list[p];
	}
	return -1;
}
trace(firstOver([5], 3) + " " + firstOver([1], 3));
// A return out of two for…in loops, its value the target of an indexed assignment.
function pairOver(rows, limit) {
	for (var r in rows) {
		for (var c in rows[r]) {
			if (rows[r][c] > limit) return r + ":" + c;
		}
	}
	return "none";
}
var found = [];
found[0] = pairOver([[1, 2], [3, 9, 4]], 5) == "none" ? undefined : pairOver([[1, 2], [3, 9, 4]], 5);
trace(found[0] + " " + pairOver([[1]], 5));
function thrower(kind) {
	if (kind == 1) throw "text";
	if (kind == 2) throw new Error("an error");
	return "none";
}
for (var t = 0; t < 3; t++) {
	try {
		trace("try " + thrower(t));
	} catch (e) {
		trace("catch " + (e instanceof Error ? e.message : e));
	} finally {
		trace("finally " + t);
	}
}
function finallyReturns() {
	try {
		return "from try";
	} finally {
		trace("finally runs before the return");
	}
}
trace(finallyReturns());
try {
	try {
		throw 7;
	} finally {
		trace("inner finally");
	}
} catch (outer) {
	trace("outer catch " + outer);
}
