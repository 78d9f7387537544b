#pragma once
// kelvara.exe prints UTF-8 through the C runtime's stdout and stderr, as the Linux host does. A
// file or a pipe takes those bytes as they are; a console shows UTF-16 and would read them in
// its own code page instead. These make a stream that is a console show the same characters.

// When stdout or stderr is a console, its descriptor becomes a pipe whose bytes a thread hands
// to WriteConsoleW, whole characters at a time. Both streams of one console share the pipe, so
// what they print keeps its order. Call it first thing.
void StartConsoleStreams();

// Flushes both streams and waits until the console has shown everything written to them. Runs
// at exit too; after it, the streams write nowhere.
void FinishConsoleStreams();
