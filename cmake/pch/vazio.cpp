// Compiled only to produce the precompiled headers that the libraries reuse.
