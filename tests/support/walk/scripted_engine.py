#!/usr/bin/env python3
"""A UCI engine that plays a prepared game, for tests that must win deterministically.

Usage: scripted_engine.py MOVE...   (the whole game in UCI notation, both sides, from the start)

On "go" it answers the move of the script at the position's half-move (counted from the FEN's
move number and side to move, plus the moves after it), whatever the position is; past the end
of the script it answers "bestmove 0000". Every position it is given is echoed to stderr, so a
test can tell what the game sent.
"""
import sys


def half_move(words):
    """The half-move number of the position in a "position ..." command (0 = White's first)."""
    if len(words) < 2:
        return 0
    if words[1] == "startpos":
        ply, rest = 0, words[2:]
    else:
        fen = words[2:8]
        ply = 2 * (int(fen[5]) - 1) + (1 if fen[1] == "b" else 0) if len(fen) == 6 else 0
        rest = words[8:]
    if rest and rest[0] == "moves":
        ply += len(rest) - 1
    return ply


def main():
    script = sys.argv[1:]
    ply, pondering = 0, False

    def say(line):
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    def best():
        say("bestmove " + (script[ply] if ply < len(script) else "0000"))

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command = words[0]
        if command == "uci":
            say("id name Scripted")
            say("uciok")
        elif command == "isready":
            say("readyok")
        elif command == "position":
            ply = half_move(words)
            print("position at half-move %d: %s" % (ply, line.strip()), file=sys.stderr, flush=True)
        elif command == "go":
            pondering = "ponder" in words
            if not pondering:
                best()
        elif command in ("stop", "ponderhit"):
            if pondering:
                pondering = False
                best()
        elif command == "quit":
            break


main()
