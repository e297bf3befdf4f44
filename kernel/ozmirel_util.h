// Upper-triangle symmetric matrix kernel, full-matrix norm and debug printers.
//
// A SymMat is n-by-n column-major, element (i, j) at i + n*j; the *SYM functions
// read and write only i <= j and count every strictly-upper element twice in
// their reductions. Plain loops: nothing here allocates or calls BLAS.
#ifndef OZMIREL_UTIL_H
#define OZMIREL_UTIL_H

void zeros(int n, double* v);  // v[0..n-1] := 0
void ones(int n, double* v);   // v[0..n-1] := 1
// 1 for x >= 1e-30, -1 for x <= -1e-30, else 0 (NaN included).
double sign(double x);

double sumSYMX(int n, const double* A);                     // sum of all entries
void copySYM(int n, const double* src, double* dst);        // dst := src
void scalSYM(int n, double* A, double alpha);               // A := alpha A
// op 0: C := A - B; op 1: C := A + B; any other op: nothing.
void diffSYM(int n, double* C, const double* A, const double* B, int op);
void addSYM(int n, double* C, double alpha, const double* A, double beta, const double* B);
double ddotSYM(int n, const double* A, const double* B);    // trace(A B)
double nrmSYM(int n, const double* A);                      // Frobenius norm
double nrmdiffSYM(int n, const double* A, const double* B); // Frobenius norm of A - B

// Norm of the full n-by-n matrix A (both triangles): type 1 largest absolute row
// sum, 2 largest absolute column sum, 3 Frobenius; any other type ends the call.
double matrix_norm(int n, const double* A, int type);
// Frobenius norm of the count entries of A with the largest magnitude factored
// out, so that no square overflows or underflows; scaling A by a power of two
// scales the result exactly. NaN or Inf entries give a non-finite result.
double frobenius_norm_scaled(long count, const double* A);

// Printers through the host: m-by-n column-major matrix row by row, or a vector.
void printMat(int m, int n, const double* A);
void printMatInt(int m, int n, const int* A);
void printVec(int n, const double* v);

#endif
