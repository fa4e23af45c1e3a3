# The upload's HTTP answer parser, fed in pieces of fuzzer-chosen sizes.
fl_add_fuzzer(upload_http_answer_fuzz upload_http_answer.cpp fl_upload)
