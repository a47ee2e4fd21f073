#!/usr/bin/env python3
"""Replaces the weight table in opponent/Evaluate.cpp with one written by pawnwick-tune.

usage: apply_table.py TABLE_FILE [EVALUATE_CPP]
"""
import sys

table_path = sys.argv[1]
target = sys.argv[2] if len(sys.argv) > 2 else "opponent/Evaluate.cpp"
table = open(table_path).read().strip() + "\n"
if not table.startswith("// clang-format off\nScore Params[NUM_PARAMS]"):
    sys.exit("not a weight table: " + table_path)
text = open(target).read()
start = text.find("// clang-format off\nScore Params[NUM_PARAMS]")
end = text.find("// clang-format on\n", start)
if start < 0 or end < 0:
    sys.exit("no weight table found in " + target)
end += len("// clang-format on\n")
open(target, "w").write(text[:start] + table + text[end:])
