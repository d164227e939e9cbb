#include "app/run.hpp"

int main() { mirthwick::run(); }
