#!/usr/bin/env python3
"""Reads a shared thumbnail cache entry the way another program would.

Usage: read_thumbnail_entry.py CACHE_ROOT FILE

Finds the entry of FILE in CACHE_ROOT/normal by the MD5 of its URI, checks its PNG text
chunks Thumb::URI and Thumb::MTime against the file, its size and its permissions, and prints
its width and height.
"""
import hashlib, os, struct, sys, urllib.parse, zlib
root, path = sys.argv[1], sys.argv[2]
uri = 'file://' + urllib.parse.quote(path, safe="/-_.!~*'():@&=+$,")
entry = os.path.join(root, 'normal', hashlib.md5(uri.encode()).hexdigest() + '.png')
data = open(entry, 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, text = 8, {}
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR': w, h = struct.unpack('>II', body[:8])
    if kind == b'tEXt':
        k, v = body.split(b'\0', 1); text[k.decode()] = v.decode()
    if kind == b'zTXt':
        k, v = body.split(b'\0', 1); text[k.decode()] = zlib.decompress(v[1:]).decode()
    if kind == b'iTXt':
        k, rest = body.split(b'\0', 1); flag = rest[0]; rest = rest[2:]
        lang, rest = rest.split(b'\0', 1); tk, v = rest.split(b'\0', 1)
        text[k.decode()] = (zlib.decompress(v) if flag else v).decode()
    pos += 12 + n
assert text['Thumb::URI'] == uri, (text, uri)
assert int(text['Thumb::MTime']) == int(os.stat(path).st_mtime), text
assert max(w, h) <= 128, (w, h)
assert os.stat(entry).st_mode & 0o777 == 0o600
print(w, h)
