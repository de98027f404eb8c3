// Anchors the game library so it links before its folders hold any source.
