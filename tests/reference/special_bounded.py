#!/usr/bin/python3
"""Reference values of tests/special/bounded_cost_test.cpp (mpmath, 30 digits).

Run with Debian's /usr/bin/python3; the printed values are the ones written
into the test's tables."""
import mpmath as mp

mp.mp.dps = 30
for v, x in [(15000, 10001), (15000, 9999), (200, 712), (200, 714), (300, -715), (30000, 20000), (30001, -20000)]:
    print("I", v, x, mp.nstr(mp.besseli(v, x), 20))
for n, x in [(1200, 1100.0), (1200, 1500.0)]:
    print("ber bei", n, x, mp.nstr(mp.ber(n, x), 20), mp.nstr(mp.bei(n, x), 20))
print("ker kei", 1200, 1100.0, mp.nstr(mp.ker(1200, 1100.0), 20), mp.nstr(mp.kei(1200, 1100.0), 20))
print("ker kei", 1500, 1500.0, mp.nstr(mp.ker(1500, 1500.0), 20), mp.nstr(mp.kei(1500, 1500.0), 20))
print("ker ber", 2000, 40.0, mp.nstr(mp.ker(2000, 40.0), 20), mp.nstr(mp.ber(2000, 40.0), 20))
# Real orders at extreme arguments (through K_nu near the peak of its
# integral, and the complex engine above x = 713).
for v, x in [("-1.625", "1e-100"), ("-40.7", "1e-3"), ("-300.3", "200"), ("1000.5", "800"), ("700.25", "714"),
             ("-1.625", "1e-310"), ("-5.125", "1e300"), ("2500000.5", "1e5")]:
    print("Ir", v, x, mp.nstr(mp.besseli(mp.mpf(v), mp.mpf(x)), 20))
