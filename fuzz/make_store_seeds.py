#!/usr/bin/env python3
"""Writes the seed corpus of hm_store_open_fuzz: small preference store files in the game's
layout (512-byte pages keep them small), a few that the opener must refuse or repair, and files
that are not stores at all. Run from the repository root: python3 fuzz/make_store_seeds.py"""
import os
import sqlite3

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "hm_store_open_fuzz")

CREATE = ("CREATE TABLE prefs ( key TEXT PRIMARY KEY NOT NULL,"
          " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID")


def store(name, rows, version=1, extra=()):
    path = os.path.join(OUT, name)
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    db.execute(CREATE)
    db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", rows)
    for sql in extra:
        db.execute(sql)
    db.execute("PRAGMA user_version=%d" % version)
    db.commit()
    db.execute("PRAGMA journal_mode=WAL")
    db.close()
    return path


def main():
    os.makedirs(OUT, exist_ok=True)
    store("empty.sqlite", [])
    few = [("SaveTotalScore", "int", 1200), ("0HScoreLevel0", "float", 95.25),
           ("0HScoreStringLevel0", "string", "0:01:35"), ("Mute", "string", "Muting"),
           ("nan", "float", None), ("Unicode ключ", "string", "ψ")]
    store("few_keys.sqlite", few)
    store("long_value.sqlite", [("CharacterToRestore", "string", "Instantiate_" + "x" * 1500)])
    store("unreadable_rows.sqlite", few[:2], extra=[
        "INSERT INTO prefs VALUES ('int as text', 'int', 'abc')",
        "INSERT INTO prefs VALUES ('int too big', 'int', 4294967296)",
        "INSERT INTO prefs VALUES ('string as blob', 'string', x'00ff')"])
    store("newer.sqlite", few[:1], version=2)
    store("version0.sqlite", few[:1], version=0)
    path = store("damaged.sqlite", [("key %03d" % i, "int", i) for i in range(60)])
    data = bytearray(open(path, "rb").read())
    data[3 * 512:4 * 512] = b"\x5a" * 512  # one leaf of the table
    open(path, "wb").write(bytes(data))
    with open(os.path.join(OUT, "not_a_store.txt"), "w") as text:
        text.write("SaveTotalScore=1200\nMute=Muting\n")


if __name__ == "__main__":
    main()
