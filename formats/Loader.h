#pragma once
// Size of the family being read, shared by the native reader and the plug-in host:
// set while a file is sized, read when memory is allocated and the records are filled.

extern int nLen; // length to which every sequence read is padded
extern int nNum; // number of sequences the file delivers
extern int nEnd; // index one past the last new sequence
