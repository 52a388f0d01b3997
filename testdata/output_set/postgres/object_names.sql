SELECT "MixedCase" FROM t;
