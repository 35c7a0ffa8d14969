// Links the block written by the build step into read-only data together with
// its length. The build writes a copy of this file for each program, with
// the whole path of the block it is to hold in the .incbin below. Types are
// written with %, which every assembler takes (@ starts a comment on ARM).
        .section .rodata.wordlist,"a"
        .balign 4096
        .globl wordlist_b
        .type wordlist_b, %object
wordlist_b:
        .incbin "@bin@"
wordlist_b_end:
        .size wordlist_b, wordlist_b_end - wordlist_b

        .balign 8
        .globl wordlist_b_len
        .type wordlist_b_len, %object
wordlist_b_len:
        .quad wordlist_b_end - wordlist_b
        .size wordlist_b_len, 8

        .section .note.GNU-stack,"",%progbits
