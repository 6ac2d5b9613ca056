#!/usr/bin/python3
"""Print C++ initialisers for the Cephes coefficient tables in the project's
shared data, ../shared/data/cephes-tables.txt next to the repository (or the
file given by --data), stored as each table's "use" line says (reversed,
rounded to 21 decimals, leading/trailing monic 1.0).
Usage: gen_special_tables.py [--data FILE] NAME[,count] ...   (count truncates)"""
import os
import sys
from decimal import Decimal, ROUND_HALF_EVEN
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(REPO, os.pardir, 'shared', 'data', 'cephes-tables.txt')
args = sys.argv[1:]
if len(args) >= 2 and args[0] == '--data':
    SRC = args[1]
    args = args[2:]
if not os.path.exists(SRC):
    sys.exit('gen_special_tables.py: no table file at %s (give one with --data FILE)' % os.path.normpath(SRC))
lines = open(SRC).read().split('\n')
tables = {}
use = ''
i = 0
while i < len(lines):
    l = lines[i]
    if l.startswith('# use:'):
        use = l
    if l.startswith('table '):
        _, name, cnt = l.split()
        vals = lines[i + 1:i + 1 + int(cnt)]
        tables[name] = (use, vals)
        i += int(cnt)
    i += 1
for arg in args:
    parts = arg.split(',')
    name = parts[0]
    use, vals = tables[name]
    if len(parts) > 1:
        vals = vals[:int(parts[1])]
    if 'rounded to 21 digits' in use:
        vals = [str(Decimal(v).quantize(Decimal('1e-21'), rounding=ROUND_HALF_EVEN)) for v in vals]
    ds = [float(v) for v in vals]
    if 'reversed' in use:
        ds = ds[::-1]
    if 'leading 1.0 prepended' in use or 'leading 1.0 prepended' in use:
        ds = [1.0] + ds
    if 'explicit leading 1.0 prepended' in use and ds[0] != 1.0:
        ds = [1.0] + ds
    if 'appended as leading coefficient' in use:
        ds = ds + [1.0]
    print('// %s (%d): %s' % (name, len(ds), use[6:].strip()))
    print('{' + ', '.join(repr(d) for d in ds) + '}')
