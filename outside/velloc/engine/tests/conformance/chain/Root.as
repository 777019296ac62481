class chain.Root {
	function describe():String {
		var leaf = new chain.Leaf();
		var branch = new chain.Branch();
		return "root " + leaf.name() + " " + branch.name();
	}
}
