#include "analysis/FitInHand.h"

#include <algorithm>
#include <vector>

#include "workspace/DataCommon.h"

bool RefitResultInHand(const DataCommon& dc, FitInHand& fit)
{
    fit.n = dc.rowCount;
    fit.k = dc.iCurNumberFactor + 1;
    for (int j = 0; j < fit.k; ++j) fit.columns[j] = dc.regX.data() + static_cast<std::size_t>(j) * dc.seqCount;
    std::vector<double> fitted(static_cast<std::size_t>(std::max(fit.n, fit.k + 1)));
    // An exact fit has its inverse cross-products too.
    FisherFit(fit.n, fit.k, fit.columns, dc.dRealAct.data(), fitted.data(), fit.coef.data(), fit.fisher, fit.work);
    return fit.work.solved;
}
