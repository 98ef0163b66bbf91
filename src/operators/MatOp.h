// Abstract linear operator seen by every solver.
#ifndef TOLVANE_OPERATORS_MATOP_H
#define TOLVANE_OPERATORS_MATOP_H

// A real operator A of nrow x ncol over plain arrays of doubles owned by the
// caller. Every implementation sets all six fields in its constructor; they
// do not change afterwards. Operations report failure only by throwing.
class MatOp {
  public:
    const int nrow;
    const int ncol;
    const double sigmar;
    const double sigmai;
    const bool can_transpose;
    const bool can_shift;

    MatOp(int nrow_, int ncol_, double sigmar_, double sigmai_, bool can_transpose_,
          bool can_shift_)
        : nrow(nrow_),
          ncol(ncol_),
          sigmar(sigmar_),
          sigmai(sigmai_),
          can_transpose(can_transpose_),
          can_shift(can_shift_) {}

    MatOp(const MatOp&) = delete;
    MatOp& operator=(const MatOp&) = delete;

    // y = A * x; x has ncol entries, y receives nrow.
    virtual void prod(const double* x, double* y) = 0;
    // The base versions of the next two always fail, whatever the flags say:
    // an operator that sets can_transpose or can_shift overrides the
    // operation it offers.
    // y = A' * x; x has nrow entries, y receives ncol.
    virtual void trans_prod(const double* x, double* y);
    // y = (A - sigma I)^{-1} x, the real part for a complex sigma.
    virtual void shift_solve(const double* x, double* y);

    virtual ~MatOp() {}
};

#endif
