#!/usr/bin/python3
"""Print C++ initialisers for the Cephes coefficient tables in
/work/shared/data/cephes-tables.txt, stored as each table's "use" line says
(reversed, rounded to 21 decimals, leading/trailing monic 1.0).
Usage: gen_special_tables.py FILE:ARRAY [count] ...   (count truncates)"""
import sys
from decimal import Decimal, ROUND_HALF_EVEN
SRC = '/work/shared/data/cephes-tables.txt'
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
for arg in sys.argv[1:]:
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
