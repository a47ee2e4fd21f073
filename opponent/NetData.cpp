// The default net, assembled into the executable from the file named by PAWNWICK_NET_FILE.
#ifdef PAWNWICK_NET_FILE
__asm__(
    ".pushsection .rodata\n"
    ".balign 64\n"
    ".globl pawnwickNetData\n"
    "pawnwickNetData:\n"
    ".incbin \"" PAWNWICK_NET_FILE
    "\"\n"
    ".globl pawnwickNetEnd\n"
    "pawnwickNetEnd:\n"
    ".byte 0\n"
    ".popsection\n");
#endif
