# portico's answer parser over arbitrary service answers.
fl_add_fuzzer(portico_tag_answer_fuzz portico_tag_answer.cpp fl_portico_core)
