// Prints the regression's figures at full precision for the independent check in
// check_regression.py.
//
//   regression_dump fit        stdin: data sets of "n k" and n lines of k factor values and the activity
//   regression_dump beta       stdin: lines "a b x"; prints the incomplete beta of each
//   regression_dump pvalue     stdin: lines "k nu f"; prints the logarithm of the exact p-value of each
//   regression_dump student    prints both Student critical values for 1..200 and some larger degrees of freedom
//   regression_dump project P  runs the analysis of project P and prints every kept result

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/Distributions.h"
#include "analysis/Regression.h"
#include "analysis/AnalysisPreconditions.h"
#include "tools/BatchWorkspace.h"

namespace {

void PrintRow(const char* label, const double* values, int count)
{
    std::printf("%s", label);
    for (int i = 0; i < count; ++i) std::printf(" %.17g", values[i]);
    std::printf("\n");
}

// Data sets one after the other; each answer ends with a line "end".
int Fit()
{
    int n = 0, k = 0;
    while (std::cin >> n >> k) {
        if (n < 1 || k < 1 || k > kMaxFactors) return 2;
        std::vector<std::vector<double>> x(kMaxFactors, std::vector<double>(n));
        std::vector<double> y(n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < k; ++j) std::cin >> x[j][i];
            std::cin >> y[i];
        }
        if (!std::cin) return 2;
        std::array<const double*, kMaxFactors> columns{};
        for (int j = 0; j < kMaxFactors; ++j) columns[j] = x[j].data();
        std::vector<double> fitted(n + kMaxFactors + 1), coef(kMaxFactors + 1), low(coef), high(coef),
            student(coef), confidence(coef);
        double fisher = 0, level = 0;
        const int done = er(n, k, 0.95, columns, y.data(), fitted.data(), coef.data(), low.data(), high.data(),
                            student.data(), confidence.data(), fisher, level);
        std::printf("done %d\n", done);
        PrintRow("coef", coef.data(), k + 1);
        PrintRow("low", low.data(), k + 1);
        PrintRow("high", high.data(), k + 1);
        PrintRow("student", student.data(), k + 1);
        PrintRow("confidence", confidence.data(), k + 1);
        PrintRow("fisher", &fisher, 1);
        PrintRow("level", &level, 1);
        const double logP = LogFisherPValue(k, n - k - 1, fisher);
        PrintRow("logp", &logP, 1);
        PrintRow("fitted", fitted.data(), n);
        std::printf("end\n");
    }
    return 0;
}

int Beta()
{
    double a = 0, b = 0, x = 0;
    while (std::cin >> a >> b >> x) {
        double value = -1;
        const int code = IncompleteBeta(a, b, x, value);
        std::printf("%d %.17g\n", code, value);
    }
    return 0;
}

int PValue()
{
    int k = 0, nu = 0;
    double f = 0;
    while (std::cin >> k >> nu >> f) std::printf("%.17g\n", LogFisherPValue(k, nu, f));
    return 0;
}

int Student()
{
    std::vector<int> degrees;
    for (int nu = 1; nu <= 200; ++nu) degrees.push_back(nu);
    for (int nu : {500, 1000, 5000, 100000}) degrees.push_back(nu);
    for (int nu : degrees) std::printf("%d %.17g %.17g\n", nu, StudentQuantile(nu, 0.975), StudentQuantile(nu, 0.995));
    return 0;
}

int Project(const std::string& path)
{
    auto workspace = BatchWorkspace::Create();
    if (!workspace) return 1;
    DataCommon& data = workspace->data();
    if (!workspace->loadProject(workspace->path(path)) || AnalysisRefusal(data) != 0) return 1;
    std::string text;
    if (!data.InitCalc(text)) return 1;
    while (data.MainCalc(text)) text.clear();
    data.OutFromCalc();
    for (int r = 0; r < data.results().count; ++r) {
        const ResultRecord stored = data.results().records[r];
        const int k = data.Prepare1Res(r) + 1;
        std::printf("result %d %d %d\n", r, k, data.rowCount);
        PrintRow("stored", &stored.fisher, 1);
        PrintRow("storedlevel", &stored.confidence, 1);
        PrintRow("storedlogp", &stored.logP, 1);
        PrintRow("fisher", &data.dFisher, 1);
        PrintRow("level", &data.dTrust, 1);
        PrintRow("coef", data.coef.data(), k + 1);
        PrintRow("low", data.coefLow.data(), k + 1);
        PrintRow("high", data.coefHigh.data(), k + 1);
        PrintRow("student", data.student.data(), k + 1);
        PrintRow("confidence", data.coefConfidence.data(), k + 1);
        const double correlation = data.CorrelationValue();
        const double meanSquare = data.ResidualMeanSquare();
        PrintRow("correlation", &correlation, 1);
        PrintRow("meansquare", &meanSquare, 1);
        for (int i = 0; i < data.rowCount; ++i) {
            std::vector<double> row = {data.dRealAct[i]};
            for (int j = 0; j < k; ++j) row.push_back(data.regX[j * data.family().seqCount + i]);
            PrintRow("row", row.data(), k + 1);
        }
    }
    std::printf("end %d\n", data.results().count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "fit") return Fit();
    if (mode == "beta") return Beta();
    if (mode == "student") return Student();
    if (mode == "pvalue") return PValue();
    if (mode == "project" && argc > 2) return Project(argv[2]);
    std::fprintf(stderr, "usage: regression_dump fit | beta | pvalue | student | project PROJECT.cfg\n");
    return 2;
}
