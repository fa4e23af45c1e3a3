# BMP loaders of CDib and Image24.
fl_add_fuzzer(imaging_bmp_fuzz imaging_bmp.cpp fl_imaging)
