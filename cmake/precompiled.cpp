// The empty source that the precompiled Qt headers are built beside.
