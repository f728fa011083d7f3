// Carries the precompiled header that the folder libraries reuse.
