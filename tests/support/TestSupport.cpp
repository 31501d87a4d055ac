// Shared helpers for the in-process tests live beside this file.
