# The Exif date reader of books filled from a folder.
fl_add_fuzzer(imaging_exif_date_fuzz imaging_exif_date.cpp fl_imaging)
