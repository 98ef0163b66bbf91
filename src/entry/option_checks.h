// Checks of converted options that the entry points make once every argument
// and option is converted and before the operator is made, so that the
// conversion messages and their order stay those of the frame.
#ifndef TOLVANE_ENTRY_OPTION_CHECKS_H
#define TOLVANE_ENTRY_OPTION_CHECKS_H

// The drivers answer ARPACK's requests for regular mode (1) and
// shift-and-invert mode (3) only; any other mode would leave requests
// unanswered or run regular mode while ignoring the shift.
void check_workmode(int workmode);

// A non-finite shift has no meaning in shift-and-invert mode; name is the
// option's key.
void check_finite_shift(const char* name, double value);

// ARPACK compares its estimates with tol, and every comparison with NaN is
// false: the run would go on to maxitr without converging.
void check_tol(double tol);

#endif
