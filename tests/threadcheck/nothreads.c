/* Preloaded into the tests that are listed as never starting a thread: the first thread
   a test starts ends it with a message, so a test that starts one is moved into the
   threads group, where the ThreadSanitizer build runs it. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
    (void)thread;
    (void)attr;
    (void)start;
    (void)arg;
    fputs("This test starts a thread, but its suite is listed as single-threaded: move the suite out of "
          "SINGLE_THREADED in its CMakeLists.txt so that ThreadSanitizer runs it.\n",
          stderr);
    abort();
}
