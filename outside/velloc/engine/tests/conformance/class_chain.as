// A class whose own code names further classes: each is set up once, before the script runs.
import chain.Root;
var root = new Root();
trace(root.describe());
trace(chain.Leaf.count + " " + chain.Branch.count);
