#include "lib/run.hpp"

int main() { mirthwick::run(); }
