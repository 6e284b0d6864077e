/* Functions of a project library in the form the runtime calls them. */
#include <stdint.h>
#include <string.h>

int Add(void** args) {
  *(int32_t*)args[2] = *(int32_t*)args[0] + *(int32_t*)args[1];
  return 1;
}

int Refuse(void** args) {
  *(int32_t*)args[2] = -1;
  return 0;
}

/* Fills a string argument of capacity 4 completely, leaving no NUL. */
int Fill(void** args) {
  memset(args[0], 'x', 5);
  return 1;
}

int NoArguments(void** args) { return args == 0; }
