// Linked into every program of the LANEWARDEN_SANITIZE build. LeakSanitizer
// would report what the system's D-Bus library (loaded by SDL's video
// start-up) keeps until exit; those blocks are not ours. Any other leak
// still fails the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
