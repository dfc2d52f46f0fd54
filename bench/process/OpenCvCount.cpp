// The peer of the batch command in the whole-process comparison: one thread of OpenCV decoding a
// picture and counting its cells as the engine benchmark's OpenCV side does (red channel, threshold,
// 4-connected components with statistics, sizes strictly between the bounds counted, objects outside
// the bounds blanked in the label image). Prints the file, detected pixels, components and cells.
//     opencv_count FILE [THRESHOLD MIN MAX]      (defaults 30, 10, 997)
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: opencv_count FILE [THRESHOLD MIN MAX]\n");
        return 2;
    }
    cv::setNumThreads(1);
    const int threshold = argc == 5 ? std::atoi(argv[2]) : 30;
    const int low = argc == 5 ? std::atoi(argv[3]) : 10;
    const int high = argc == 5 ? std::atoi(argv[4]) : 997;

    const cv::Mat bgr = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (bgr.empty()) {
        std::fprintf(stderr, "opencv_count: cannot read %s\n", argv[1]);
        return 1;
    }
    cv::Mat red, binary, labels, stats, centroids;
    cv::extractChannel(bgr, red, 2);
    cv::threshold(red, binary, threshold, 255, cv::THRESH_BINARY);
    const int n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
    std::vector<uint8_t> keep(size_t(n), 0);
    long detected = 0;
    long cells = 0;
    double sum = 0;
    for (int i = 1; i < n; ++i) {
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        detected += area;
        if (low < area && area < high) {
            sum += area;
            ++cells;
        }
        keep[size_t(i)] = area >= low && area <= high;
    }
    for (int r = 0; r < labels.rows; ++r) {
        int *row = labels.ptr<int>(r);
        for (int c = 0; c < labels.cols; ++c)
            if (!keep[size_t(row[c])])
                row[c] = 0;
    }
    std::printf("%s,%d,%d,%ld,%d,%ld,%.17g\n", argv[1], bgr.cols, bgr.rows, detected, n - 1, cells,
                cells > 0 ? sum / double(cells) : 0.0);
    return 0;
}
